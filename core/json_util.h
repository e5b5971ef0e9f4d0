// The parsing core's cJSON helpers under the names the programs use.
#pragma once

#include "parsing/json_util.h"

namespace Utils {

using Parsing::GetJsonIntMember;
using Parsing::GetJsonStringMember;
using Parsing::JsonDeleter;
using Parsing::JsonPtr;
using Parsing::ParseDecimalPrefix;
using Parsing::ParseJson;

}  // namespace Utils
