#pragma once
// The moderation word lists: the lists built into the program and the list files a hosted
// server's word-list folder holds ("mild.txt", "strong.txt", "severe.txt", "allow.txt").

#include <filesystem>
#include <string>
#include <string_view>

#include "lib/base/error.h"
#include "morva/morva-moderation/word_filter.h"

namespace morva::moderation {

/// The text of one built-in list ("mild.txt", "strong.txt", "severe.txt" or "allow.txt"),
/// with CR LF line ends; empty for any other name.
std::string_view built_in_list(std::string_view file_name);

/// The filter of the built-in lists: Mild, Strong, Severe, then the allow list.
WordFilter default_word_filter();

/// The file's whole UTF-8 text; empty when it does not exist; any other failure (not a
/// regular file, unreadable, not UTF-8) names the file.
base::Result<std::string> read_list_file(const std::filesystem::path& folder,
                                         std::string_view file_name);

/// The filter of the folder's four list files alone. A folder that does not exist, or that
/// holds none of the three tier files, is an error: it would filter nothing.
base::Result<WordFilter> load_word_lists(const std::filesystem::path& folder);

}  // namespace morva::moderation
