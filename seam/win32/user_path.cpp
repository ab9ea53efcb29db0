// A file's name for messages on Windows: the path is the system's own.
#include <velkaro/seam.h>

namespace velkaro::seam {

std::string pathForUser(const std::string& path) { return path; }

} // namespace velkaro::seam
