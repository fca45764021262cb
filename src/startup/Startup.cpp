/*
 * Connects the level to its enemy and screen factories, then runs the application.
 */
#include "startup/Startup.hpp"

#include "level/EnemyCatalogue.hpp"
#include "shell/ApplicationMain.hpp"
#include "startup/EnemyTable.hpp"
#include "startup/ScreenRoutes.hpp"
#include "startup/StartPoints.hpp"

void Startup::install() {
    EnemyCatalogue::install(&EnemyTable::makeEnemy, &EnemyTable::makeBoss);
    ScreenRoutes::install();
}

int Startup::run(engine::Platform& platform, const std::function<void(DocumentClass&)>& drive) {
    // Must come first: the chosen start point may open directly on a level.
    install();
    return runApplication(platform, StartPoints::initialState(), drive);
}
