// Emptying the process's working set with the external trim tool whenever
// the application loses activation.
#pragma once

#include <string>

namespace velkaro::skin {

// The trim tool's place: the Windows directory named by "windir", followed by
// "\empty.exe" (just "\empty.exe" when the variable is unset).
std::string trimToolPath();

// Writes the tool there when nothing is there yet, then runs it with this
// process's id and waits for it, provided the file is one that only this
// user (or the administrator) can have written.
void trimWorkingSet();

} // namespace velkaro::skin
