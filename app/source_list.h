#pragma once
// Rules of the source file list that need no widgets: which names count as
// Photoshop documents, the folder scan, the progress percentage, a file's folder
// and the status texts.

#include <functional>
#include <string>
#include <vector>

// The name's extension (from the last '.' after the last path delimiter, the dot
// included), ASCII-lower-cased, is ".psd". Only the name is looked at.
bool HasPsdExtension(const std::string& name);

// The Photoshop documents lying directly in a folder, as folder + separator + name:
// regular files (or links to them) whose extension is ".psd" in any letter case,
// names beginning with "." skipped, sub-folders never entered, in case-insensitive
// name order. Paths for which `isListed` answers true are left out. An empty
// folder path collects nothing; an error ends the scan silently, keeping what was
// collected before it.
std::vector<std::string> ScanFolderForPsd(const std::string& folder,
                                          const std::function<bool(const std::string&)>& isListed);

// Round(done / total * 100), half to even; 0 when total is 0.
int ListProgressPercent(int done, int total);

// The folder of a file path without its trailing separator, except that a root
// keeps it ("/" here, "C:\" on Windows).
std::string FileFolder(const std::string& path);

// " Added %d items " (the same words for one row).
std::string CountText(int rows);
// The readiness text by the row count and whether the store folder text is empty.
std::string ReadinessText(int rows, bool storeFolderEmpty);
