#include "CommandLineTool.h"

#include <iostream>

int main(int argc, char *argv[]) {
    zentu::CommandLineTool tool(std::cout, std::cerr);
    return tool.run({argc > 0 ? argv + 1 : argv, argv + argc});
}
