// Must not compile: game code cannot reach Bullet.
#include <btBulletDynamicsCommon.h>
