#pragma once
// The vendor information file of the distribution, copied beside the installed product.
#include <string_view>

// Copies "vendinfo.diz" of the current directory to DestPath + "\vendinfo.diz". A failure is
// shown in an error box ("... Skipping file.") and leaves no partial copy; the installation
// goes on either way. The source is only read, so read-only media install as well.
void CopyVendorInfo(std::string_view destPath);
