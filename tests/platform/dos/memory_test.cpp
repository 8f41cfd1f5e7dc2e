// The address space and the DPMI host: conventional-memory blocks, descriptors, far copies
// and real-mode interrupts.

#include "pctest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace pctest;

namespace
{

class Memory : public ::testing::Test
{
protected:
    void SetUp() override { pc::Reset(); }
};

} // namespace

TEST_F(Memory, TheFirstMegabyteIsOneBlockAtRealModeAddresses)
{
    ASSERT_NE(pc::Linear(0), nullptr);
    EXPECT_EQ(pc::Linear(0xFFFFF), pc::Linear(0) + 0xFFFFF);
    EXPECT_EQ(pc::Linear(pc::MEMORY_SIZE), nullptr);
    EXPECT_EQ(pc::RealToLinear(0xB800, 0x0010), 0xB8010u);
    EXPECT_EQ(pc::RealToLinear(0xFFFF, 0x000F), 0xFFFFFu);
    EXPECT_EQ(pc::LinearOf(pc::Linear(0x12345)), 0x12345u);
    int local = 0;
    EXPECT_EQ(pc::LinearOf(&local), 0xFFFFFFFFu);
}

TEST_F(Memory, ConventionalBlocksAreAddressedBySegmentAndSelector)
{
    DosBlock a(32), b(32);
    ASSERT_TRUE(a.ok && b.ok);
    EXPECT_NE(a.segment, b.segment);
    EXPECT_GE(b.segment > a.segment ? b.segment - a.segment : a.segment - b.segment, 32);

    // The selector's base is the segment's linear address, its limit the block's last byte.
    uint8_t *bytes = pc::Linear(pc::RealToLinear(a.segment, 0));
    for (int i = 0; i < 512; ++i)
        bytes[i] = uint8_t(i * 7);
    EXPECT_EQ(pc::FarPointer(a.selector, 0, 512), bytes);
    uint8_t copy[512];
    ASSERT_TRUE(pc::FarCopy(copy, a.selector, 0, 512));
    EXPECT_EQ(std::memcmp(copy, bytes, 512), 0);
    EXPECT_FALSE(pc::FarCopy(copy, a.selector, 500, 13)); // one byte past the limit
    EXPECT_TRUE(pc::FarCopy(copy, a.selector, 500, 12));

    // The flat data selector reaches the same bytes at their linear address.
    EXPECT_EQ(pc::FarPointer(pc::DATA_SELECTOR, pc::RealToLinear(a.segment, 0), 512), bytes);
}

TEST_F(Memory, FreedBlocksAreReused)
{
    uint16_t first;
    {
        DosBlock block(32);
        ASSERT_TRUE(block.ok);
        first = block.segment;
    }
    // Detection allocates and frees a buffer each time; conventional memory must not run out.
    for (int i = 0; i < 100000; ++i) {
        DosBlock block(32);
        ASSERT_TRUE(block.ok) << i;
        ASSERT_EQ(block.segment, first);
    }
}

TEST_F(Memory, BlockRequestsBeyondWhatIsFreeFail)
{
    pc::Regs r = Call(0x31, 0x0100, 0xFFFF);
    ASSERT_TRUE(r.cflag);
    EXPECT_EQ(Ax(r), 0x0008); // insufficient memory
    uint16_t largest = uint16_t(r.ebx);
    EXPECT_GT(largest, 0x8000); // over 512 KiB is free after power-on
    {
        DosBlock all(largest);
        EXPECT_TRUE(all.ok);
        DosBlock more(1);
        EXPECT_FALSE(more.ok);
    }
    DosBlock again(largest);
    EXPECT_TRUE(again.ok);

    pc::Regs bad = Call(0x31, 0x0101, 0, 0, 0x1234);
    EXPECT_TRUE(bad.cflag);
}

TEST_F(Memory, DescriptorsTakeBaseAndLimit)
{
    pc::Regs r = Call(0x31, 0x0000, 0, 2);
    ASSERT_FALSE(r.cflag);
    uint16_t sel = Ax(r);
    ASSERT_NE(sel, 0);
    // A new descriptor covers one byte at linear 0.
    EXPECT_EQ(pc::FarPointer(sel, 0, 1), pc::Linear(0));
    EXPECT_EQ(pc::FarPointer(sel, 0, 2), nullptr);

    EXPECT_FALSE(Call(0x31, 0x0007, sel, 0x000B, 0x8000).cflag); // base B8000h
    EXPECT_FALSE(Call(0x31, 0x0008, sel, 0x0000, 0x0FFF).cflag); // limit 4 KiB - 1
    EXPECT_EQ(pc::FarPointer(sel, 0x10, 0xFF0), pc::Linear(0xB8010));
    EXPECT_EQ(pc::FarPointer(sel, 0x10, 0xFF1), nullptr);

    // Limits of a megabyte and more count whole pages.
    EXPECT_TRUE(Call(0x31, 0x0008, sel, 0x0010, 0x0000).cflag);
    EXPECT_FALSE(Call(0x31, 0x0008, sel, 0x0010, 0x0FFF).cflag);
    // Its base plus offset must still fall inside the first megabyte to be reached.
    EXPECT_EQ(pc::FarPointer(sel, 0x48000, 1), nullptr);

    // The second descriptor of the pair is a selector of its own.
    uint16_t second = uint16_t(sel + 8);
    EXPECT_FALSE(Call(0x31, 0x0007, second, 0, 0x1000).cflag);
    EXPECT_FALSE(Call(0x31, 0x0001, second).cflag);
    EXPECT_FALSE(Call(0x31, 0x0001, sel).cflag);
    EXPECT_TRUE(Call(0x31, 0x0001, sel).cflag); // freed already
    EXPECT_TRUE(Call(0x31, 0x0007, sel, 0, 0).cflag);
    EXPECT_FALSE(pc::FarCopy(nullptr, sel, 0, 1));

    // The program's own selectors stay as they are.
    EXPECT_TRUE(Call(0x31, 0x0007, pc::DATA_SELECTOR, 0, 0x1000).cflag);
    EXPECT_TRUE(Call(0x31, 0x0001, pc::CODE_SELECTOR).cflag);
    EXPECT_TRUE(Call(0x31, 0x0000, 0, 0).cflag); // no descriptors asked for
    EXPECT_TRUE(Call(0x31, 0x0500).cflag);       // a function the host does not offer
}

TEST_F(Memory, RealModeInterruptsRunFromTheCallStructure)
{
    DosBlock info(32), call(4);
    ASSERT_TRUE(info.ok && call.ok);
    auto *c = reinterpret_cast<pc::RealModeCall *>(pc::Linear(pc::RealToLinear(call.segment, 0)));
    std::memset(c, 0, 50);
    c->eax = 0x4F00;
    c->es = info.segment;
    c->edi = 0;

    pc::Regs r{};
    r.eax = 0x0300;
    r.ebx = 0x10;
    r.ecx = 25;
    r.edi = pc::RealToLinear(call.segment, 0);
    pc::SegRegs s = pc::CurrentSegments();
    pc::Int386x(0x31, r, r, s);
    ASSERT_FALSE(r.cflag);
    EXPECT_EQ(c->eax & 0xFFFF, 0x004Fu);
    EXPECT_EQ(std::memcmp(pc::Linear(pc::RealToLinear(info.segment, 0)), "VESA", 4), 0);

    // A structure the selector cannot reach is refused.
    r.eax = 0x0300;
    r.edi = 0xFFFF0;
    EXPECT_TRUE((pc::Int386x(0x31, r, r, s), r.cflag));
}
