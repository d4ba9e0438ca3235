// The desktop's own windows around the main window: the list of keyboard commands (non-modal,
// one at a time), the about box and the file dialog of "Save Output List As...".
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace vorlo::qt {

// What Ctrl+Q does in the windows around the main one: the main window's File > Quit.
void setQuit(std::function<void()> quit);
// The keys a window of the program's own closes and quits by: Esc and Ctrl+W close it, Ctrl+Q
// quits the program.
void addWindowKeys(QWidget* window);
// Shrinks a window's first size to the screen it opens on, with room for its frame (a 1366 x
// 768 screen, or any screen at a scale of 2, has less room than a picture asks for).
void fitToScreen(QWidget* window);

// Rows of key and meaning. Shows the window, or raises it when it is already open.
QWidget* showKeyTable(QWidget* parent,
                      const std::vector<std::pair<std::string, std::string>>& rows);
// The about box: version, licence and the libraries the program uses.
void showAbout(QWidget* parent);
std::string aboutText();
// A standard save dialog proposing the name in the documents folder; empty when cancelled.
std::string askSaveFileName(QWidget* parent, const std::string& proposedName);

}  // namespace vorlo::qt
