#include "app/app_resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE has to be used outside any namespace.
static void InitResourcesFile() { Q_INIT_RESOURCE(resources); }

namespace mitoitin {

void InitAppResources() { InitResourcesFile(); }

}  // namespace mitoitin
