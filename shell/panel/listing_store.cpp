#include "shell/panel/listing_store.h"

#include <cstdio>
#include <string>

#include "platform/bios/ems.h"
#include "platform/machine.h"

bool ems_present() {
    auto device = pc::dos::File::open("EMMXXXX0", "rb");
    if (!device) return false;
    device.close();
    pc::Regs r;
    r.set_ah(0x40);
    pc::int67(r);
    return r.ah() == 0;
}

uint16_t ems_page_frame() {
    pc::Regs r;
    r.set_ah(0x41);
    pc::int67(r);
    return r.ah() == 0 ? r.bx : 0;
}

uint8_t ems_allocate(int pages) {
    pc::Regs r;
    r.set_ah(0x43);
    r.bx = static_cast<uint16_t>(pages);
    pc::int67(r);
    return r.ah() == 0 ? r.dl() : 0;
}

void ems_map(uint8_t handle, int physical_page, int logical_page) {
    pc::Regs r;
    r.set_ah(0x44);
    r.set_al(static_cast<uint8_t>(physical_page));
    r.bx = static_cast<uint16_t>(logical_page);
    r.dx = handle;
    pc::int67(r);
}

void ems_free(uint8_t handle) {
    pc::Regs r;
    r.set_ah(0x45);
    r.dx = handle;
    pc::int67(r);
}

void map_area(uint8_t handle) {
    for (int i = 0; i < 4; ++i) ems_map(handle, i, i);
}

std::span<uint8_t> frame_bytes(const ListingStore& store) { return pc::segment_memory(store.ems_frame); }

std::string swap_file_name(const ListingStore& store, int n) {
    return store.program_dir + "PICTRA.VM" + std::to_string(n);
}

bool empty_swap_file(pc::dos::File& file) {
    // Emptied in place: the file has no name to delete and create again.
    return file.is_open() && file.seek(0, SEEK_SET) && file.set_length(0);
}

void open_swap_files(ListingStore& store) {
    // Files without names: two runs from one program directory never share one,
    // and none is left behind however a run ends, a kill included.
    for (pc::dos::File* file : {&store.vm1, &store.vm2, &store.vm3, &store.vm5}) {
        *file = pc::dos::File::open_unnamed(store.program_dir);
        if (!file->is_open()) {
            pc::print_after_exit("Unable to use EMS or virtual memory\n");
            pc::terminate(1);
        }
    }
}

void choose_listing_store(ListingStore& store) {
    store.ems_frame = ems_present() ? ems_page_frame() : 0;
    if (store.ems_frame == 0) open_swap_files(store);
}

void allocate_listing_areas(ListingStore& store) {
    if (store.ems_frame == 0) return;
    store.listing_handle = ems_allocate(4);
    store.comment_handle = ems_allocate(4);
    store.tag_handle = ems_allocate(4);
    if (store.listing_handle == 0 || store.comment_handle == 0 || store.tag_handle == 0) {
        // Whatever was obtained stays allocated until exit frees it, so a failed
        // allocation never leaks pages beyond the run.
        store.ems_frame = 0;
        open_swap_files(store);
    }
}

ListingStore::~ListingStore() {
    if (ems_frame == 0 && vm1.is_open()) release_listing_store(*this);
}

void release_listing_store(ListingStore& store) {
    if (store.ems_frame != 0 || store.listing_handle != 0) {
        for (uint8_t h : {store.listing_handle, store.comment_handle, store.tag_handle})
            if (h != 0) ems_free(h);
    }
    if (store.ems_frame == 0) {
        store.vm1.close();
        store.vm2.close();
        store.vm3.close();
        store.vm5.close();
    }
}
