/*
 * Hands the command line to RunHost and exits with its result.
 */
#include "app/Host.h"

int main(int argc, char** argv) { return app::RunHost(argc, argv); }
