#pragma once
// The vendor information file of the distribution, copied beside the installed product.
#include <optional>
#include <string>
#include <string_view>

namespace installer {

// Copies "vendinfo.diz" of the current directory to DestPath + "\vendinfo.diz". The copy is
// written under a temporary name beside the target and renamed onto it only when complete,
// so a link at the target is replaced, never written through, and a failure leaves no partial
// copy. A target that is the source itself is left alone (a write error). The source is only
// read, so read-only media install as well. Returns the message of a failure ("Cannot create
// 'vendinfo.diz' file." ...), nothing when the file was copied.
[[nodiscard]] std::optional<std::string> CopyVendorInfo(std::string_view destPath);

}  // namespace installer
