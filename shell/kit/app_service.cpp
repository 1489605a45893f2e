/*
 * Switches interface touches through the registered service, else the current event system; with
 * neither, nothing happens.
 */
#include "shell/kit/app_service.h"

#include "platform/ui/event_system.h"

namespace mirlobo {

void SetInterfaceInput(bool state) {
    if (AppService* app = AppService::current())
        app->SetInput(state);
    else if (EventSystem* es = EventSystem::current())
        es->SetInput(state);
}

}  // namespace mirlobo
