// Whether a 7z archive serves as the installer's payload, decided by the code
// the installer extracts with: the archive database, the streaming block
// decoder and the rules for item names. Built natively too, so that the build
// refuses a payload every install would then fail on.
#pragma once

#include <string>

extern "C" {
#include <7zTypes.h>
}

#include "parsing/sz/sz_block_decoder.h"

namespace Parsing {

struct SzPayloadFault {
  std::string item;    // the stored path of the item at fault (UTF-8); empty for the whole archive
  std::string reason;  // in words
};

// Opens the archive from input and decodes, from source, every solid block
// that holds items (both read the same bytes). True when every item decodes
// and matches its CRC, no item name holds a device name or a ':', the
// archive holds at least one file, and its "manifest.json" (at the root, in
// any letter case) is a JSON document whose "launchName" names one of its
// files. Otherwise false, with the first fault found in that order.
bool CheckSzPayload(ISeekInStreamPtr input, SzByteSource& source, SzPayloadFault& fault);

}  // namespace Parsing
