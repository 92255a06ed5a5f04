; A CPU-bound test program that never waits for a frame: each pass fills a
; 256 x 224 256-colour KING bitmap (BG0) through the KRAM data port and
; writes the whole palette again. Most of the picture and palette come out
; the same every pass; a 16-line band moves down and uses the last 16
; entries, which cycle. Loads at 0x8000 and runs there.
        movea 0x300, r0, r10            ; colour encoder ports
        movea 0x600, r0, r11            ; KING ports
        mov 0, r6                       ; control: BG0 shown
        movea 0x400, r0, r7
        jal setv
        movea 9, r0, r6                 ; BG0 priority 1
        mov 1, r7
        jal setv
        movea 0x2C, r0, r6              ; 256 x 256
        movea 0x88, r0, r7
        jal setk
        movea 0x13, r0, r6              ; fetch program: one BG0 word, run
        mov 0, r7
        jal setk
        movea 0x14, r0, r6
        jal setk
        movea 0x15, r0, r6
        mov 1, r7
        jal setk
        movea 0x21, r0, r6              ; bitmap at KRAM 0
        mov 0, r7
        jal setk
        movea 0x12, r0, r6              ; KING priority of BG0
        mov 1, r7
        jal setk
        movea 0x10, r0, r6              ; BG0: 8-bit bitmap
        mov 3, r7
        jal setk
        mov 0, r15                      ; pass counter
pass:
        movea 0x0D, r0, r6              ; write address 0, increment 1
        movhi 4, r0, r7
        out.h r6, 0[r11]
        out.w r7, 4[r11]
        movea 0x0E, r0, r6
        out.h r6, 0[r11]
        andi 127, r15, r16              ; the band's first line: (pass & 127) + 48
        addi 48, r16, r16
        movea 16, r16, r17              ; one past its last line
        mov 0, r12                      ; y
line:
        mov 0, r13                      ; x, four pixels a word
        cmp r16, r12
        blt plain
        cmp r17, r12
        bge plain
band:
        mov r13, r8                     ; 0xF0 + (x >> 4): the cycling entries
        shr 4, r8
        ori 0xF0, r8, r8
        jal spread
        out.w r9, 4[r11]
        add 4, r13
        movea 256, r0, r8
        cmp r8, r13
        bl band
        br next
plain:
        mov r13, r8                     ; ((x >> 3) + (y >> 3)) & 0x7F
        shr 3, r8
        mov r12, r9
        shr 3, r9
        add r9, r8
        andi 0x7F, r8, r8
        jal spread
        out.w r9, 4[r11]
        add 4, r13
        movea 256, r0, r8
        cmp r8, r13
        bl plain
next:
        add 1, r12
        movea 224, r0, r8
        cmp r8, r12
        bl line
        mov 1, r6                       ; palette from entry 0
        mov 0, r7
        jal setv
        mov 2, r6
        out.h r6, 0[r10]
        mov 0, r12                      ; entry pair
palette:
        mov r12, r8                     ; entry k: Y = k, U and V from k * 7
        jal colour
        mov r9, r14
        add 1, r12
        mov r12, r8
        jal colour
        shl 16, r9
        or r14, r9
        out.w r9, 4[r10]
        add 1, r12
        movea 256, r0, r8
        cmp r8, r12
        bl palette
        add 1, r15
        br pass
; r8 (an entry) to its colour in r9; entries 240 and up cycle with the pass.
colour:
        movea 240, r0, r9
        cmp r9, r8
        bl fixed
        mov r8, r9
        add r15, r9
        andi 15, r9, r9
        shl 4, r9
        ori 0x8008, r9, r9
        jmp [r31]
fixed:
        mov r8, r9
        shl 3, r9
        sub r8, r9
        andi 0xFF, r9, r9
        mov r8, r5
        shl 8, r5
        or r5, r9
        jmp [r31]
; r8 (a byte) into all four bytes of r9.
spread:
        mov r8, r9
        shl 8, r9
        or r8, r9
        mov r9, r5
        shl 16, r5
        or r5, r9
        jmp [r31]
; Colour encoder register r6 = r7.
setv:
        out.h r6, 0[r10]
        out.h r7, 4[r10]
        jmp [r31]
; KING register r6 = r7.
setk:
        out.h r6, 0[r11]
        out.h r7, 4[r11]
        jmp [r31]
