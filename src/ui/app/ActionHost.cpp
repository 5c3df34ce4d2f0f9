/*
 * Holds the single registered shell pointer, which is null until setActionHost is called.
 */
#include "ActionHost.h"

namespace velmora::ui {

namespace {
ActionHost *g_host = nullptr;
}

ActionHost *actionHost()
{
    return g_host;
}

void setActionHost(ActionHost *host)
{
    g_host = host;
}

} // namespace velmora::ui
