#include "system/root.h"

#include "system/errors.h"
#include "system/files.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace
{

int destroyed = 0;

struct Service : DCIClass {
    ~Service() override { ++destroyed; }
    int Init() override { return 1; }
    void DeInit() override {}
};
struct Driver : DRIVER {
    ~Driver() override { ++destroyed; }
};
struct Manager : SYSTEMMANAGER {
    ~Manager() override { ++destroyed; }
};
struct Stored : RESOURCE {
    ~Stored() override { ++destroyed; }
    int WriteData(FILE *) override { return 1; }
    int ReadData(FILE *) override { return 1; }
};

// Only Init is given: still abstract.
struct HalfService : DCIClass {
    int Init() override { return 1; }
};

static_assert(std::is_abstract_v<DCIClass> && std::is_abstract_v<RESOURCE>);
static_assert(std::is_abstract_v<HalfService>);
static_assert(!std::is_abstract_v<MYOBJECT> && !std::is_abstract_v<DRIVER> &&
              !std::is_abstract_v<SYSTEMMANAGER>);
static_assert(std::is_base_of_v<MYOBJECT, DCIClass> && std::is_base_of_v<MYOBJECT, DRIVER> &&
              std::is_base_of_v<MYOBJECT, SYSTEMMANAGER> && std::is_base_of_v<MYOBJECT, RESOURCE>);
static_assert(std::is_base_of_v<DCIClass, FILESYSTEM> && std::is_base_of_v<SYSTEMMANAGER, ERRORMANAGER>);
static_assert(std::has_virtual_destructor_v<MYOBJECT>);

} // namespace

TEST(RootClasses, DeletingThroughAnyRootRunsTheConcreteDestructor)
{
    destroyed = 0;
    MYOBJECT *objects[] = {new Service, new Driver, new Manager, new Stored};
    for (MYOBJECT *o : objects)
        delete o;
    EXPECT_EQ(destroyed, 4);

    DCIClass *service = new Service;
    delete service;
    DRIVER *driver = new Driver;
    delete driver;
    EXPECT_EQ(destroyed, 6);
}
