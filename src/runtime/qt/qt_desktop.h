// The desktop's own windows around the main window: the list of keyboard commands (non-modal,
// one at a time), the about box and the file dialog of "Save Output List As...".
#pragma once

#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace vorlo::qt {

// Rows of key and meaning. Shows the window, or raises it when it is already open.
QWidget* showKeyTable(QWidget* parent,
                      const std::vector<std::pair<std::string, std::string>>& rows);
// The about box: version, licence and the libraries the program uses.
void showAbout(QWidget* parent);
std::string aboutText();
// A standard save dialog proposing the name in the documents folder; empty when cancelled.
std::string askSaveFileName(QWidget* parent, const std::string& proposedName);

}  // namespace vorlo::qt
