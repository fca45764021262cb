#include "shell/VemoAPI.hpp"

// These do nothing until the telemetry client is built; the save slot
// already calls them where the records must go out.

std::string VemoAPI::URL;
std::string VemoAPI::gameID;

void VemoAPI::init() {}
void VemoAPI::getGUID() {}
void VemoAPI::sendData() {}

void VemoAPI::staticInit() {
    URL.clear();
    gameID.clear();
}
