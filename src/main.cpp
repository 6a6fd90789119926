#include "app/MainRoutine.h"
#include "platform/ui/Runtime.h"

int main(int argc, char **argv)
{
    Runtime runtime(argc, argv);
    return MainRoutine();
}
