// Turns a batch of our analytics JSON lines into the body of an OTLP/HTTP JSON logs
// export (POST application/json to an OpenTelemetry collector's /v1/logs), so that an
// operator can feed events into an existing pipeline:
//
//   {"resourceLogs":[{"resource":{"attributes":[service.name, service.version,
//                                              app.installation.id]},
//                     "scopeLogs":[{"scope":{"name":"rhymes.analytics"},
//                                   "logRecords":[{"timeUnixNano":"1714555800125000000",
//                                                  "body":{"stringValue":<name>},
//                                                  "attributes":[event.name, ...]}]}]}]}
//
// Lines of different install ids go to different resources; a line that is not a JSON
// object is left out. Attribute values are strings, but a value that reads as a number goes
// as intValue or doubleValue; 64-bit numbers are decimal strings, as the OTLP JSON encoding
// asks.
#pragma once

#include <string>
#include <vector>

namespace backends {

struct OtlpService {
    std::string name;
    std::string version;
};

std::string OtlpLogsBody(const std::vector<std::string>& lines, const OtlpService& service);

}  // namespace backends
