#include <gtest/gtest.h>

#include <cstring>

#include "drivers/dos/dpmi.h"
#include "tests/library/drivers/dos/screen_fixture.h"

namespace
{

using DPMIServices = EmulatedScreen;

uint32_t Field32(const unsigned char *block, int at)
{
    uint32_t v;
    std::memcpy(&v, block + at, 4);
    return v;
}

uint16_t Field16(const unsigned char *block, int at)
{
    uint16_t v;
    std::memcpy(&v, block + at, 2);
    return v;
}

TEST(DPMIAddresses, RealModePointerToLinear)
{
    EXPECT_EQ(DPMIClass::MapRealToLinear(0xB8000010u), 0xB8010u);
    EXPECT_EQ(DPMIClass::MapRealToLinear(0xFFFFFFFFu), 0x10FFEFu);
    EXPECT_EQ(DPMIClass::MapRealToLinear(0x00000000u), 0u);
}

TEST_F(DPMIServices, RealModeCallStructureLayout)
{
    DPMIClass dpmi;
    DPMIREGS in{0x11111111, 0x22222222, 0x33333333, 0x44444444, 0x55555555, 0x66666666, 1};
    DPMISREGS seg{0xA1A1, 0xC1C1, 0x5151, 0xD1D1, 0xF1F1, 0x6161};
    dpmi.SetRmRegs(&in, &seg);
    const unsigned char *rm = dpmi.GetRmCall();
    EXPECT_EQ(Field32(rm, DPMIClass::RM_EDI), 0x66666666u);
    EXPECT_EQ(Field32(rm, DPMIClass::RM_ESI), 0x55555555u);
    EXPECT_EQ(Field32(rm, DPMIClass::RM_EBX), 0x22222222u);
    EXPECT_EQ(Field32(rm, DPMIClass::RM_EDX), 0x44444444u);
    EXPECT_EQ(Field32(rm, DPMIClass::RM_ECX), 0x33333333u);
    EXPECT_EQ(Field32(rm, DPMIClass::RM_EAX), 0x11111111u);
    EXPECT_EQ(Field16(rm, DPMIClass::RM_ES), 0xA1A1);
    EXPECT_EQ(Field16(rm, DPMIClass::RM_DS), 0xD1D1);
    EXPECT_EQ(Field16(rm, DPMIClass::RM_CS), 0xC1C1);
    // The host supplies the real-mode stack: EBP, flags, FS, GS, IP, SP and SS stay zero.
    for (int at : {DPMIClass::RM_EBP, 12})
        EXPECT_EQ(Field32(rm, at), 0u) << at;
    for (int at : {DPMIClass::RM_FLAGS, DPMIClass::RM_FS, DPMIClass::RM_GS, DPMIClass::RM_IP,
                   DPMIClass::RM_SP, DPMIClass::RM_SS})
        EXPECT_EQ(Field16(rm, at), 0) << at;

    DPMIREGS out{};
    out.cflag = 7;
    DPMISREGS outSeg{};
    dpmi.GetRmRegs(&out, &outSeg);
    EXPECT_EQ(out.eax, in.eax);
    EXPECT_EQ(out.edi, in.edi);
    EXPECT_EQ(out.cflag, 7u) << "the carry flag is not written";
    EXPECT_EQ(outSeg.es, 0xA1A1);
    EXPECT_EQ(outSeg.ss, 0);

    dpmi.InitRmRegs();
    for (int i = 0; i < DPMIClass::RMCALL_USED; ++i)
        ASSERT_EQ(rm[i], 0) << i;
}

TEST_F(DPMIServices, RealModeInterruptsReachTheBios)
{
    // Int 10h AH = 0Fh answers the current video mode in AL.
    DPMIREGS regs{};
    regs.eax = 0x0013;
    Dpmi.Int86(0x10, &regs, &regs);
    regs = DPMIREGS{};
    regs.eax = 0x0F00;
    Dpmi.Int86(0x10, &regs, &regs);
    EXPECT_EQ(regs.eax & 0xFF, 0x13u);

    // Int86x hands the segment block on: 4F00h writes its block to ES:DI.
    uint16_t selector = 0, segment = 0;
    ASSERT_EQ(Dpmi.AllocateDOSMemory(32, &selector, &segment), 1);
    DPMISREGS seg;
    DPMIClass::GetSegments(&seg);
    seg.es = segment;
    regs = DPMIREGS{};
    regs.eax = 0x4F00;
    Dpmi.Int86x(0x10, &regs, &regs, &seg);
    EXPECT_EQ(regs.eax & 0xFFFF, 0x004Fu);
    EXPECT_EQ(std::memcmp(pc::Linear(pc::RealToLinear(segment, 0)), "VESA", 4), 0);
    Dpmi.FreeDOSMemory(selector);
}

TEST_F(DPMIServices, ConventionalMemoryBlocksComeBack)
{
    uint16_t selector = 0, segment = 0, again = 0, segmentAgain = 0;
    ASSERT_EQ(Dpmi.AllocateDOSMemory(32, &selector, &segment), 1);
    EXPECT_NE(selector, 0);
    EXPECT_NE(segment, 0);
    Dpmi.FreeDOSMemory(selector);
    ASSERT_EQ(Dpmi.AllocateDOSMemory(32, &again, &segmentAgain), 1);
    EXPECT_EQ(segmentAgain, segment) << "the freed block was not given back";
    Dpmi.FreeDOSMemory(again);

    // A request the host cannot meet leaves the outputs alone.
    uint16_t untouched = 0x1234, untouchedSegment = 0x5678;
    EXPECT_EQ(Dpmi.AllocateDOSMemory(0xFFFF, &untouched, &untouchedSegment), 0);
    EXPECT_EQ(untouched, 0x1234);
    EXPECT_EQ(untouchedSegment, 0x5678);
}

TEST_F(DPMIServices, SelectorsMapLinearMemory)
{
    int selector = Dpmi.AllocateSelector(1);
    ASSERT_NE(selector, 0);
    EXPECT_NE(Dpmi.SetSelectorAddress(selector, 0xB8000), 0);
    EXPECT_NE(Dpmi.SetSelectorLimit(selector, 0xFFFF), 0);
    std::memcpy(pc::Linear(0xB8010), "text", 4);
    char read[4];
    ASSERT_EQ(DPMIClass::FarCopy(read, static_cast<uint16_t>(selector), 0x10, 4), 1);
    EXPECT_EQ(std::memcmp(read, "text", 4), 0);
    EXPECT_EQ(DPMIClass::FarCopy(read, static_cast<uint16_t>(selector), 0xFFFE, 4), 0) << "past the limit";
    Dpmi.FreeSelector(selector);
    // A freed selector is refused: the carry flag gives 0.
    EXPECT_EQ(Dpmi.SetSelectorAddress(selector, 0xB8000), 0);
    EXPECT_EQ(Dpmi.SetSelectorLimit(selector, 0xFFFF), 0);
    EXPECT_EQ(Dpmi.AllocateSelector(0), 0);
}

} // namespace
