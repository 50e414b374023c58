#pragma once

#include "base/Result.h"

#include <string>

namespace rv {

// Opens an address in the user's web browser: the desktop's default one, or the command the settings name.
class Browser {
public:
    virtual ~Browser() = default;
    virtual Status open(const std::string &address) = 0;
};

} // namespace rv
