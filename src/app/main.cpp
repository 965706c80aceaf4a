// ALT_X _Tavik-Ledge: a quick-launch bar.
#include "app/application.h"

int main(int argc, char** argv)
{
    return tavik::runApplication(argc, argv);
}
