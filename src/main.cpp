#include "app/MainRoutine.h"
#include "platform/Runtime.h"

int main(int argc, char **argv)
{
    Runtime runtime(argc, argv);
    return MainRoutine();
}
