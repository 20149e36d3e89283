// Checks bodies against the OTLP protobuf schema that otlp/ carries, with protoc and
// Debian's python3-protobuf (otlp/check_otlp_json.py).
#pragma once

#include <string>
#include <vector>

namespace testing_otlp {

// Empty when every body is a valid `message` (ExportLogsServiceRequest or
// ExportLogsServiceResponse) in the OTLP JSON encoding; else what is wrong.
std::string SchemaFaults(const std::vector<std::string>& bodies, const std::string& message);

}  // namespace testing_otlp
