/*
 * Reads typed members from cJSON trees, giving null or a default for a missing or mistyped one.
 * Numbers and numeric strings take separate routes to an int, and both clamp to its range.
 */
#include "parsing/json_util.h"

#include <climits>
#include <cmath>

namespace Parsing {

JsonPtr ParseJson(std::string_view text) {
  return JsonPtr(cJSON_ParseWithLength(text.data(), text.size()));
}

const char* GetJsonStringMember(const cJSON* object, const char* name) {
  const cJSON* item = cJSON_GetObjectItem(object, name);
  // The text belongs to the tree and is valid only as long as the tree is.
  return cJSON_IsString(item) ? item->valuestring : nullptr;
}

namespace {

int Saturate(double value) {
  // NaN fails both range tests below, and casting it to int would be undefined.
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);  // truncates toward zero: the integer part
}

}  // namespace

int ParseDecimalPrefix(const char* text) {
  if (text == nullptr) return 0;
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\v' ||
         *text == '\f') {
    ++text;
  }
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  long long value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    // Digits past 2147483648 are skipped, so value peaks at 21474836489, which fits and still
    // clamps. "-2147483648" is read exactly.
    if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (*text - '0');
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

int GetJsonIntMember(const cJSON* object, const char* name, int defaultValue) {
  const cJSON* item = cJSON_GetObjectItem(object, name);
  if (cJSON_IsNumber(item)) return Saturate(item->valuedouble);
  if (cJSON_IsString(item) && item->valuestring != nullptr) {
    return ParseDecimalPrefix(item->valuestring);
  }
  return defaultValue;
}

}  // namespace Parsing
