// The trust check on Windows: the file's security descriptor. The file must
// be owned by the user, the administrators or the system, and no access
// control entry may let anyone else write it, change its permissions or owner,
// or delete it.
#include <velkaro/seam.h>

#include <aclapi.h>

#include <memory>
#include <vector>

namespace velkaro::seam {

namespace {

// Rights that let someone change what the file runs.
constexpr ACCESS_MASK kChangingRights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | DELETE | WRITE_DAC |
                                        WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

struct HandleCloser {
    void operator()(HANDLE h) const { CloseHandle(h); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

struct LocalFreer {
    void operator()(void* p) const { LocalFree(p); }
};

// The SIDs that may own and write the file: the user running the program,
// the administrators and the system.
class TrustedSids {
public:
    TrustedSids()
    {
        HANDLE token = nullptr;
        if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
            Handle owned(token);
            DWORD size = 0;
            GetTokenInformation(token, TokenUser, nullptr, 0, &size);
            m_user.resize(size);
            if (size == 0 || !GetTokenInformation(token, TokenUser, m_user.data(), size, &size))
                m_user.clear();
        }
        addWellKnown(WinBuiltinAdministratorsSid);
        addWellKnown(WinLocalSystemSid);
    }

    bool contains(PSID sid) const
    {
        if (!sid || !IsValidSid(sid))
            return false;
        if (!m_user.empty() && EqualSid(sid, reinterpret_cast<const TOKEN_USER*>(m_user.data())->User.Sid))
            return true;
        for (const std::vector<BYTE>& known : m_wellKnown)
            if (EqualSid(sid, PSID(known.data())))
                return true;
        return false;
    }

    bool usable() const { return !m_user.empty(); }

private:
    void addWellKnown(WELL_KNOWN_SID_TYPE type)
    {
        std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
        DWORD size = DWORD(sid.size());
        if (CreateWellKnownSid(type, nullptr, sid.data(), &size)) {
            sid.resize(size);
            m_wellKnown.push_back(std::move(sid));
        }
    }

    mutable std::vector<BYTE> m_user;
    std::vector<std::vector<BYTE>> m_wellKnown;
};

// Whether an entry of the list grants someone outside the trusted ones a
// right that changes the file. Entries that only pass on to children do not
// apply to the file itself; denying entries take nothing away from the
// answer (an allowed right denied first elsewhere is still counted, which
// errs on the safe side).
bool grantsOthersChange(const ACL* acl, const TrustedSids& trusted)
{
    for (DWORD i = 0; i < acl->AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(const_cast<ACL*>(acl), i, &entry))
            return true;
        const ACE_HEADER* header = static_cast<const ACE_HEADER*>(entry);
        if (header->AceFlags & INHERIT_ONLY_ACE)
            continue;
        switch (header->AceType) {
        case ACCESS_ALLOWED_ACE_TYPE:
        case ACCESS_ALLOWED_CALLBACK_ACE_TYPE: {
            // Both begin with the header, the mask and the SID.
            const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
            if ((allowed->Mask & kChangingRights) && !trusted.contains(PSID(&allowed->SidStart)))
                return true;
            break;
        }
        case ACCESS_ALLOWED_OBJECT_ACE_TYPE:
        case ACCESS_ALLOWED_CALLBACK_OBJECT_ACE_TYPE:
        case ACCESS_ALLOWED_COMPOUND_ACE_TYPE:
            // Not found on files; whoever it names cannot be told apart.
            if (static_cast<const ACCESS_ALLOWED_ACE*>(entry)->Mask & kChangingRights)
                return true;
            break;
        default:
            break;  // denying, auditing and label entries grant nothing
        }
    }
    return false;
}

} // namespace

bool isTrustedProgramFile(const std::string& path)
{
    // Opened without following a link, so a link cannot lend the file it
    // points at, and checked through the same handle it was opened with.
    Handle file(CreateFileA(path.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        file.release();
        DWORD error = GetLastError();
        SetLastError(error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ? ERROR_FILE_NOT_FOUND : error);
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.get(), &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }

    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD status = GetSecurityInfo(file.get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                   &owner, nullptr, &dacl, nullptr, &descriptor);
    if (status != ERROR_SUCCESS) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    std::unique_ptr<void, LocalFreer> heldDescriptor(descriptor);

    TrustedSids trusted;
    // No list at all lets everyone do everything.
    bool trustedFile = trusted.usable() && trusted.contains(owner) && dacl && !grantsOthersChange(dacl, trusted);
    SetLastError(trustedFile ? ERROR_SUCCESS : ERROR_ACCESS_DENIED);
    return trustedFile;
}

} // namespace velkaro::seam
