/*
 * Passes the command-line words after the program name to Run and exits with its result.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/crestrun_author.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return crestrun_author::Run(args, std::cout, std::cerr);
}
