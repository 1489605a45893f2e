#pragma once
// The page of the browser build: its script function (the page hands the program one
// scenario line at a time and gets that line's output back), its hold on the program's stack
// and its persistent save folder. A native program has no page: these do nothing there.
#include <functional>
#include <string>

namespace mirlobo {

using PageLineHandler = std::function<std::string(const std::string& line)>;

// True in the browser build, where the page's function feeds script lines.
bool PageScriptAvailable();

// Hands the program over to the page: from then on each call of the page's function runs
// `handler` on one line and returns what it printed. In the browser this does not return
// (the program's stack is kept for the handler); natively it returns at once, doing nothing.
void ServePageScript(PageLineHandler handler);

// As ServePageScript, for a program that goes on by itself (its frames on the page's
// animation frames): sets the handler and returns.
void SetPageScriptHandler(PageLineHandler handler);

// Call just before main is left without returning (the page then drives the program): the
// stack of main's callers is kept reserved for the page's later calls into the program.
// Leaving main through the exception handlers of the frames in between gives their stack
// back, while what those frames hold is still in use. Natively: nothing.
void KeepCallersStack();

// In the browser the file system lives in the page's memory: this has the page copy its
// save folder to its persistent store (IndexedDB). Natively: nothing.
void SyncPageFiles();

// Whether the page found the file at `path` damaged as it read the save folder back from its
// persistent store (the file's record there could not be read: the page wrote a line saying
// so in its place). Said once for each such file, for the one that sets it aside; natively
// always false.
bool TakePageFileDamaged(const std::string& path);

}  // namespace mirlobo
