#include <string>
#include <vector>

#include "Movira/app/MainProgram.h"

int main(int argc, char** argv)
{
    return MainProgram::main(std::vector<std::string>(argv, argv + argc));
}
