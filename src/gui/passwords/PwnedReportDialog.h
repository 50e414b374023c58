#pragma once

#include <string>

class QWidget;

namespace rv {

// Shows the breach report of the service's answer response (the HTML page made from it) modally. Links are shown,
// not followed: nothing is loaded.
void showPwnedReport(QWidget *parent, int language, const std::string &response);

} // namespace rv
