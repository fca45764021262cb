// The online client: posts play records to the maker's web endpoint and asks
// it for a player id. Nothing the player sees depends on it.
#pragma once

#include <string>

class VemoAPI {
public:
    VemoAPI() = delete;

    // The endpoint and the game key sent with every request.
    static std::string URL;
    static std::string gameID;

    // Gives the client its endpoint and game key (start-up and after a save reset).
    static void init();
    // Asks the endpoint for a player id; the answer becomes the save's "guid".
    static void getGUID();
    // Posts the pending event and death records.
    static void sendData();

    static void staticInit();
};
