#include "CompanionProcess.h"

int main(int argc, char *argv[]) {
    return zentu::companionMain(argc, argv);
}
