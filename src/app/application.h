#pragma once

namespace tavik {

// Sets up the application on this system's back end, loads the bar and
// runs until the last window is gone.
int runApplication(int argc, char** argv);

}  // namespace tavik
