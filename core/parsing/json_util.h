// Ownership of cJSON trees and typed member reads. Member names are matched
// without regard to case, as cJSON's object lookup does.
#pragma once

#include <cJSON.h>

#include <memory>
#include <string>
#include <string_view>

namespace Parsing {

struct JsonDeleter {
  void operator()(cJSON* item) const { cJSON_Delete(item); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDeleter>;

// Parses UTF-8 JSON text; null on failure.
JsonPtr ParseJson(std::string_view text);

// The member when it is a JSON string, else null.
const char* GetJsonStringMember(const cJSON* object, const char* name);

// Reads a number member: a JSON number (its integer part, saturated to 32
// bits) or a string read as a decimal integer (leading blanks and one sign
// allowed, stops at the first non-digit, no digits gives 0). Any other type,
// or a missing member, gives the default.
int GetJsonIntMember(const cJSON* object, const char* name, int defaultValue);

// The decimal reading used for number members given as strings.
int ParseDecimalPrefix(const char* text);

}  // namespace Parsing
