#include "bar/windows.h"

#include "bar/appcontroller.h"

namespace tavik {

void installWindows(AppController&)
{
}

}  // namespace tavik
