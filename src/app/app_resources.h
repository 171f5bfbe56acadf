#ifndef MITOITIN_APP_APP_RESOURCES_H_
#define MITOITIN_APP_APP_RESOURCES_H_

namespace mitoitin {

// Registers the pictures of resources.qrc (":/tausta.png" and the others).
// They live in a static library, so the program must call this once before
// the first window is made.
void InitAppResources();

}  // namespace mitoitin

#endif  // MITOITIN_APP_APP_RESOURCES_H_
