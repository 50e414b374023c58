#pragma once

#include "platform/Browser.h"

#include <functional>
#include <string>

namespace rv {

// Opens an address in the desktop's default browser, or, when command gives one, by starting that command with the
// address as its own last argument (split like a command line, never through a shell).
class QtBrowser : public Browser {
public:
    explicit QtBrowser(std::function<std::string()> command = {}) : m_command(std::move(command)) {}

    Status open(const std::string &address) override;

private:
    std::function<std::string()> m_command;
};

} // namespace rv
