#ifndef MITOITIN_IMAGING_MEMORY_TUNING_H_
#define MITOITIN_IMAGING_MEMORY_TUNING_H_

namespace mitoitin {

// Keeps the memory of one picture's buffers in the process for the next one
// instead of handing it back to the system after each picture, and backs it
// with huge pages where the system allows: fresh pages cost more than
// decoding into them. The peak stays that of the largest picture. Call once
// at the start of main(), before any thread starts.
void KeepPictureMemory();

}  // namespace mitoitin

#endif  // MITOITIN_IMAGING_MEMORY_TUNING_H_
