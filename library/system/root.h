#pragma once
// The abstract roots of the library's class tree. They hold no data: they give every
// library object a virtual destructor, so owners can delete through a base pointer,
// and give the long-lived services their common Init / DeInit pair.

#include <cstdio>

class MYOBJECT
{
public:
    constexpr MYOBJECT() {}
    virtual ~MYOBJECT() {}
};

// A service object: usable between a successful Init (nonzero) and DeInit.
class DCIClass : public MYOBJECT
{
public:
    constexpr DCIClass() {}
    virtual int Init() = 0;
    virtual void DeInit() = 0;
};

// Marks the device drivers that GRAFIX and SOUND create and delete.
class DRIVER : public MYOBJECT
{
public:
    constexpr DRIVER() {}
};

// Marks the library's manager objects.
class SYSTEMMANAGER : public MYOBJECT
{
public:
    constexpr SYSTEMMANAGER() {}
};

// An object that can be stored in a tagged container file: written to and read from the
// container's stream, 1 on success and 0 on failure.
class RESOURCE : public MYOBJECT
{
public:
    constexpr RESOURCE() {}
    virtual int WriteData(FILE *target) = 0;
    virtual int ReadData(FILE *source) = 0;
};
