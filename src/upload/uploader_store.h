#ifndef MITOITIN_UPLOAD_UPLOADER_STORE_H_
#define MITOITIN_UPLOAD_UPLOADER_STORE_H_

#include <filesystem>
#include <string>
#include <vector>

#include "upload/link_format.h"
#include "upload/uploader_description.h"

namespace mitoitin {

// Imported descriptions live in this folder of the settings folder.
inline constexpr char kUploaderFolderName[] = "kuvapalvelimet";
// The chosen host (line 1: a stored description's file name, empty for the
// built-in host) and the link format (line 2: its command-line name).
inline constexpr char kUploadChoiceFileName[] = "kuvapalvelimen_valinta.dat";

// Reads and checks the description in `path`: a regular file of at most
// kMaxDescriptionBytes, read without blocking. Error (Finnish) naming the
// file and what is wrong.
UploaderDescription LoadUploaderDescription(const std::filesystem::path& path);

// Checks the description in `source` and stores a copy in the settings
// folder's kUploaderFolderName (made when missing, mode 0700) under the
// source's file name (letters, digits, ".", "-" and "_"; ending ".sxcu"),
// atomically and with mode 0600, for it may hold keys. A copy of the same
// name is replaced. Returns the stored file name. Error (Finnish) naming the
// file; nothing is stored then.
std::string ImportUploaderDescription(const std::filesystem::path& settingsFolder,
                                      const std::filesystem::path& source);

struct StoredUploader {
  std::string fileName;
  std::string name;  // the description's Name, or the file name without one
};

// The stored descriptions that can be read, by file name.
std::vector<StoredUploader> ListStoredUploaders(const std::filesystem::path& settingsFolder);

// A stored description by its file name. Error (Finnish) when it is missing
// or no longer valid.
UploaderDescription LoadStoredUploader(const std::filesystem::path& settingsFolder,
                                       const std::string& fileName);

// Removes a stored description; a missing one is no error.
void RemoveStoredUploader(const std::filesystem::path& settingsFolder, const std::string& fileName);

struct UploadChoice {
  std::string uploader;  // empty: the built-in host
  LinkFormat format = LinkFormat::Snippet;
};

// The stored choice; the defaults when there is none or a line is not valid.
UploadChoice ReadUploadChoice(const std::filesystem::path& settingsFolder);
void WriteUploadChoice(const std::filesystem::path& settingsFolder, const UploadChoice& choice);

}  // namespace mitoitin

#endif  // MITOITIN_UPLOAD_UPLOADER_STORE_H_
