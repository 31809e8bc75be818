#pragma once
// The components of a path's text: names between separators ('\\' and '/'), with "." and ".."
// folded away. Nothing is looked up on the disk.
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// Adds the components of Text to Parts: empty and "." components are dropped, ".." drops the
// last component of Parts (never climbing above the first).
void AddComponents(std::string_view text, std::vector<std::string>& parts);

// HostPath (absolute) with "." and ".." components folded and runs of '/' made one, without
// a trailing '/' except for "/" itself.
[[nodiscard]] std::string FoldHostPath(std::string_view hostPath);

}  // namespace dos
