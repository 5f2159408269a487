#pragma once
// Where the find detail opens the find editor: pushes it on the page stack for find; done runs
// with true after a save and false when the editor is left unsaved.
#include <functional>

class AppContext;
struct Find;

void pushFindEditor(AppContext *context, const Find &find, std::function<void(bool saved)> done);
