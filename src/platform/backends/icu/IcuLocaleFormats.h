// Numbers and weekday names from ICU's copy of the CLDR data, which ships inside the
// library: nothing depends on which locales the machine has generated.
#pragma once

#include "platform/services/LocaleFormats.h"

namespace backends {

class IcuLocaleFormats : public services::ILocaleFormats {
public:
    std::string Number(const std::string& language, double value, int decimals) const override;
    std::string ShortWeekday(const std::string& language, int day) const override;
};

}  // namespace backends
