; A test program whose data lives between its code: every few instructions
; a store lands a few bytes from the instructions around it. Its main loop
; never waits for a frame: each pass reads the pads, runs its logic over the
; words beside the code and writes four lines of hex digits into a KING tile
; map (BG0, 4-bit tiles). Loads at 0x8000 and runs there.
        movea 0x300, r0, r10            ; colour encoder ports
        movea 0x600, r0, r11            ; KING ports
        mov 0, r6                       ; control: BG0 shown
        movea 0x400, r0, r7
        jal setv
        movea 9, r0, r6
        mov 1, r7
        jal setv
        mov 1, r6                       ; palette 0-15
        mov 0, r7
        jal setv
        mov 2, r6
        out.h r6, 0[r10]
        mov 0, r12
colours:
        mov r12, r7                     ; Y = 16k + 15, U, V from k
        shl 4, r7
        ori 15, r7, r7
        shl 8, r7
        or r12, r7
        out.h r7, 4[r10]
        add 1, r12
        movea 16, r0, r8
        cmp r8, r12
        bl colours
        movea 0x13, r0, r6              ; fetch program: BG0 words with bits 4 and 3
        mov 0, r7
        jal setk
        movea 0x14, r0, r6
        movea 0x10, r0, r7
        jal setk
        mov 8, r7
        jal setk
        movea 0x15, r0, r6
        mov 1, r7
        jal setk
        movea 0x2C, r0, r6              ; 256 x 256
        movea 0x88, r0, r7
        jal setk
        movea 0x20, r0, r6              ; map at half-word 0x4000
        movea 0x10, r0, r7
        jal setk
        movea 0x21, r0, r6              ; tiles at 0
        mov 0, r7
        jal setk
        movea 0x12, r0, r6
        mov 1, r7
        jal setk
        movea 0x10, r0, r6              ; BG0: 4-bit tiles
        movea 0x0A, r0, r7
        jal setk
        movea 0x0D, r0, r6              ; tiles 0-15 from address 0
        movhi 4, r0, r7
        jal setk32
        movea 0x0E, r0, r6
        out.h r6, 0[r11]
        mov 0, r12                      ; tile d, row r: half-word k = 16d + 2r + h
tiles:
        mov r12, r8                     ; colour of d: d + 1, pixels on where bit (k & 3) of d is
        shr 4, r8
        mov r12, r9
        andi 3, r9, r9
        shr r9, r8
        andi 1, r8, r8
        mov r12, r9
        shr 4, r9
        add 1, r9
        mul r9, r8
        mov r8, r9
        shl 4, r9
        or r8, r9
        mov r9, r8
        shl 8, r8
        or r8, r9
        out.h r9, 4[r11]
        add 1, r12
        movea 256, r0, r8
        cmp r8, r12
        bl tiles
        movhi hi(state), r0, r20
        movea lo(state), r20, r20
        movhi hi(scratch), r0, r21
        movea lo(scratch), r21, r21
        mov 0, r15                      ; pass counter
pass:
        in.w 0x40[r0], r6               ; pad 0
        st.w r6, 8[r20]
        movea 24, r0, r9                ; logic: 24 steps over the words beside the code
logic:
        ld.w 0[r20], r6
        ld.w 4[r20], r7
        add r7, r6
        st.w r6, 0[r20]
        xor r6, r7
        shl 1, r7
        add 1, r7
        st.w r7, 4[r20]
        add -1, r9
        bne logic
        br over
state:
        .word 1, 3, 0, 0
over:
        movea 16, r0, r9                ; a table beside this loop, sums in the next word
        mov 0, r8
        mov r21, r6
sum:
        ld.h 0[r6], r7
        add r15, r7
        st.h r7, 0[r6]
        add r7, r8
        add 2, r6
        add -1, r9
        bne sum
        st.w r8, 32[r21]
        br text
scratch:
        .half 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
        .word 0
text:
        movea 0x0D, r0, r6              ; map row 4, column 4, increment 1
        movhi 4, r0, r7
        movea 0x4084, r7, r7
        jal setk32
        mov r15, r8
        jal digits
        movea 0x0D, r0, r6              ; row 6: the pad
        movhi 4, r0, r7
        movea 0x40C4, r7, r7
        jal setk32
        ld.w 8[r20], r8
        jal digits
        movea 0x0D, r0, r6              ; row 8, row 10: the logic's words
        movhi 4, r0, r7
        movea 0x4104, r7, r7
        jal setk32
        ld.w 0[r20], r8
        jal digits
        movea 0x0D, r0, r6
        movhi 4, r0, r7
        movea 0x4144, r7, r7
        jal setk32
        ld.w 32[r21], r8
        jal digits
        add 1, r15
        br pass
; The eight hex digits of r8 into the map, most significant first; the
; digit count lives beside the loop.
digits:
        movhi hi(count), r0, r22
        movea lo(count), r22, r22
        movea 0x0E, r0, r6
        out.h r6, 0[r11]
        mov 8, r9
        st.w r9, 0[r22]
digit:
        mov r8, r6
        shr 28, r6
        out.h r6, 4[r11]
        shl 4, r8
        ld.w 0[r22], r9
        add -1, r9
        st.w r9, 0[r22]
        bne digit
        jmp [r31]
count:
        .word 0
; Colour encoder register r6 = r7.
setv:
        out.h r6, 0[r10]
        out.h r7, 4[r10]
        jmp [r31]
; KING register r6 = r7, 16-bit and 32-bit.
setk:
        out.h r6, 0[r11]
        out.h r7, 4[r11]
        jmp [r31]
setk32:
        out.h r6, 0[r11]
        out.w r7, 4[r11]
        jmp [r31]
