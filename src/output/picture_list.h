#ifndef MITOITIN_OUTPUT_PICTURE_LIST_H_
#define MITOITIN_OUTPUT_PICTURE_LIST_H_

#include <string>
#include <vector>

namespace mitoitin {

// The type icon of a picture name, by its extension in any letter case:
// 1 .jpg/.jpeg, 2 .bmp, 3 .tif/.tiff, 4 .png/.gif/.heic/.heif/.avif/.webp;
// 0 for a name outside the picture extension list.
int PictureIcon(const std::string& name);

// True when the picture list of `folder` shows `name`: a regular file (a
// link to one counts) with a picture extension, its name not beginning with ".".
bool IsListedPicture(const std::string& folder, const std::string& name);

// The names of the picture files in `folder` (not its subfolders, not names
// beginning with "."), in Finnish order whatever the system's locale, case
// still separating names that differ only by it. A folder
// that cannot be read gives an empty list.
std::vector<std::string> ListPictures(const std::string& folder);

}  // namespace mitoitin

#endif  // MITOITIN_OUTPUT_PICTURE_LIST_H_
