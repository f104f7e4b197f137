#include <string>
#include <vector>

#include "MoviraHelper/app/TrackerProgram.h"

int main(int argc, char** argv)
{
    return TrackerProgram::main(std::vector<std::string>(argv, argv + argc));
}
