// The trust check on our layer: the host's owner and permission bits.
#include <velkaro/file_trust.h>
#include <velkaro/seam.h>

namespace velkaro::seam {

bool isTrustedProgramFile(const std::string& path) { return VkIsTrustedProgramFile(path.c_str()) != FALSE; }

} // namespace velkaro::seam
