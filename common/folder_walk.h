#pragma once

#include <string>
#include <string_view>

#include "common/error.h"
#include "common/expected.h"
#include "common/private_files.h"

namespace vantrell {

// What walk_folders does with a folder that is not there.
enum class MissingFolders { kMake, kRefuse };

// Walks the folders of relative ("LUTs/print/cache"; '/'-separated, leading and doubled
// separators ignored) from root without following a symbolic link: each name is opened with
// openat below the one before it, O_NOFOLLOW and O_DIRECTORY. Root itself may be reached
// through links. With kMake, missing folders are made with mode 0700. Code 0 when root/relative
// is then a real folder; else 400 naming the path met: "<path> is not used: it is a symbolic
// link" (or "it is not a folder", "it leaves the folder" for ".."), "<path> cannot be made: <why>"
// or "<path> cannot be read: <why>".
Error walk_folders(const std::string& root, std::string_view relative, MissingFolders missing = MissingFolders::kMake);

// walk_folders for a folder given by its whole path, root + "/" + relative; 400 "<folder> is not
// in <root>" for any other.
Error walk_to_folder(const std::string& root, const std::string& folder,
                     MissingFolders missing = MissingFolders::kMake);

// An AtomicFileWriter for root/relative once walk_folders has made or checked the folders of
// relative's parent; its errors, or AtomicFileWriter::open's.
nonstd::expected<AtomicFileWriter, Error> open_writer_below(const std::string& root, std::string_view relative);

}  // namespace vantrell
