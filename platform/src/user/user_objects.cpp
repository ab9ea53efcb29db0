// The table of icons and cursors.
#include "user/user_objects.h"

namespace vk {

HandleTable<UserObject>& userObjects()
{
    // Lives to the end: a program may destroy its icons from exit routines.
    static auto* table = new HandleTable<UserObject>(HandleKind::UserObject);
    return *table;
}

} // namespace vk
