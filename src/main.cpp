/*
 * Hands the command line to vel::runApp and returns its result.
 */
#include "engine/app.hpp"

int main(int argc, char** argv) { return vel::runApp(argc, argv); }
