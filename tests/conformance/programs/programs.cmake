# The conformance programs, one source file each (NAME.cpp); the build of each
# side and the tests read this one list.
set(VK_CONFORMANCE_PROGRAMS regions windows gdi gdiplus images user controls dialogs files wide)
