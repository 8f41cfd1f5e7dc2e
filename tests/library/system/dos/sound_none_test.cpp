// The DOS flavour's sound: no driver is ever made, so every request does nothing, and the
// multimedia driver class is a stub that reports success.
#include "system/sound.h"

#include <gtest/gtest.h>

TEST(Sound, WithoutADriverEveryRequestDoesNothing)
{
    SOUND sound;
    EXPECT_EQ(sound.Init(), 1);
    EXPECT_EQ(sound.GetDriver(), nullptr);
    unsigned id = 1234;
    EXPECT_EQ(sound.LoadDIGI("bang.wav", &id), 0);
    EXPECT_EQ(sound.LoadMIDI("tune.mid", &id), 0);
    EXPECT_EQ(sound.LoadDIGI("bang.wav", nullptr), 0);
    EXPECT_EQ(id, 1234u);
    sound.PlayDIGI(&id);
    sound.StopDIGI(&id);
    PLAYREQUEST request{id, 0, 1, 500};
    sound.PlayMIDI(&request);
    sound.StopMIDI(&id);
    sound.DeInit();
    EXPECT_EQ(Sound.GetDriver(), nullptr) << "the global one is not started either";
}

TEST(Sound, MultimediaDriverIsAStubThatReportsSuccess)
{
    WINSOUNDDRIVER driver;
    unsigned id = 7;
    EXPECT_EQ(driver.InitDIGI(), 1);
    EXPECT_EQ(driver.InitMIDI(), 1);
    EXPECT_EQ(driver.LoadDIGI("bang.wav", &id), 1);
    EXPECT_EQ(driver.LoadMIDI("tune.mid", &id), 1);
    driver.PlayDIGI(&id);
    driver.StopDIGI(&id);
    driver.PlayMIDI(nullptr);
    driver.StopMIDI(nullptr);
    driver.DeInitDIGI();
    driver.DeInitMIDI();
    EXPECT_EQ(driver.GetDIGIDevice(), 0u);
    EXPECT_EQ(driver.GetMIDIDevice(), 0u);
}
