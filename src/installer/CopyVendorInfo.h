#pragma once
// The vendor information file of the distribution, copied beside the installed product.
#include <string_view>

#include "tv/Group.h"

// Copies "vendinfo.diz" of the current directory to DestPath + "\vendinfo.diz". A failure is
// shown in an error box ("... Skipping file.") run on BoxOwner and leaves no partial copy; the
// installation goes on either way. The source is only read, so read-only media install as well.
void CopyVendorInfo(tv::Group& boxOwner, std::string_view destPath);
