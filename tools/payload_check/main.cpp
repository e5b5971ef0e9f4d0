// Checks that a 7z archive serves as the installer's payload, with the
// installer's own decoding code: prints nothing and ends with 0 when it does;
// otherwise prints one line naming the archive, the item and the reason, and
// ends with 1.
//
//   tavik_payload_check <archive> [<name to show for the archive>]
#include <cstdio>
#include <cstring>
#include <string>

#include "parsing/sz/sz_payload_check.h"
#include "sz_file_input.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: tavik_payload_check <archive> [<name to show>]\n");
    return 2;
  }
  const char* path = argv[1];
  const char* shown = argc == 3 ? argv[2] : path;
  SzFileInput input;
  const WRes opened = input.Open(path);
  if (opened != 0) {
    std::fprintf(stderr, "Payload check failed: %s: cannot open it: %s\n", shown,
                 std::strerror(opened));
    return 1;
  }
  Parsing::SzPayloadFault fault;
  if (Parsing::CheckSzPayload(input.Stream(), input, fault)) return 0;
  const std::string item = fault.item.empty() ? "" : "item '" + fault.item + "': ";
  std::fprintf(stderr, "Payload check failed: %s: %s%s\n", shown, item.c_str(),
               fault.reason.c_str());
  return 1;
}
